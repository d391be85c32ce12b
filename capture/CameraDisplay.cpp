/*
 * Paints one camera view. Each paint fills the widget black, then scales by the zoom and draws the
 * current image, the ring points, the fixed yellow overlay and any aid marks, all in image
 * coordinates. The setters only store state and call update(), so the drawing happens on Qt's next
 * paint event. Marks are retired in setImage, so they disappear only when a frame arrives after
 * kMarkMilliseconds. Left presses are passed on through clicked in display pixels, not converted
 * to image coordinates.
 */
#include "CameraDisplay.h"

#include <QMouseEvent>
#include <QPainter>

namespace orvia::capture {

namespace {

// The aids' marks stay at least this long, so the operator sees where they acted.
constexpr int kMarkMilliseconds = 1500;
const QColor kYellow(255, 255, 0);

}  // namespace

// The paint event fills the whole rectangle black before drawing, which is what
// WA_OpaquePaintEvent requires: Qt does not clear the background first.
TCameraDisplay::TCameraDisplay(Overlay overlay, QSize displaySize, QWidget *parent) : QWidget(parent), overlay_(overlay) {
    setFixedSize(displaySize);
    setCursor(Qt::CrossCursor);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TCameraDisplay::setZoom(double x, double y) {
    zoomX_ = x;
    zoomY_ = y;
    update();
}

void TCameraDisplay::setImage(const QImage &image) {
    image_ = image;
    // Marks expire only when a new image arrives, so while no new frame comes a mark stays on
    // screen. markAge_ is invalid until the first mark.
    if (!marks_.empty() && markAge_.isValid() && markAge_.elapsed() > kMarkMilliseconds) marks_.clear();
    update();
}

void TCameraDisplay::mark(const std::vector<QLineF> &lines, const QColor &colour) {
    marks_ = lines;
    markColour_ = colour;
    // Restarting the timer gives each new set of marks its own full display time.
    markAge_.start();
    update();
}

void TCameraDisplay::setRingPoints(std::vector<QPointF> points, bool usable) {
    ringPoints_ = std::move(points);
    ringsUsable_ = usable;
    update();
}

void TCameraDisplay::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    painter.save();
    // Overlays are written in 640x480 image coordinates. For example, the lateral zoom 0.23 x 0.25
    // maps that frame to about 147 x 120 display pixels.
    painter.scale(zoomX_, zoomY_);
    if (!image_.isNull()) painter.drawImage(0, 0, image_);
    if (!ringPoints_.empty()) {
        // Green when the frame would be measured, orange when it would be refused.
        painter.setPen(QPen(ringsUsable_ ? QColor(0, 230, 100) : QColor(255, 140, 0), 2.5, Qt::SolidLine, Qt::RoundCap));
        painter.drawPoints(ringPoints_.data(), static_cast<int>(ringPoints_.size()));
    }
    // The pen width is divided by the smaller zoom so that the line stays about one display pixel
    // wide. At zoom 0.23 that is about 4.3 image units.
    painter.setPen(QPen(kYellow, 1.0 / std::min(zoomX_, zoomY_)));
    if (overlay_ == Overlay::FrontalCross) {
        // Four arms around (320, 240), each leaving a 3-unit gap at the centre of the frame.
        painter.drawLine(QLineF(306, 240, 317, 240));
        painter.drawLine(QLineF(323, 240, 334, 240));
        painter.drawLine(QLineF(320, 226, 320, 237));
        painter.drawLine(QLineF(320, 243, 320, 254));
    } else {
        painter.drawLine(QLineF(320, 0, 320, 480));
    }
    if (!marks_.empty()) {
        painter.setPen(QPen(markColour_, 1.5 / std::min(zoomX_, zoomY_)));
        for (const QLineF &line : marks_) painter.drawLine(line);
    }
    painter.restore();
}

void TCameraDisplay::mousePressEvent(QMouseEvent *event) {
    if (event->button() == Qt::LeftButton) emit clicked(event->position().toPoint());
}

}  // namespace orvia::capture
