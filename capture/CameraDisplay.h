// A camera's display on the capture window: the current image at a zoom, the fixed overlay
// (the frontal cross or the lateral focus line), marks of the automatic aids, and the rings
// found in the live frontal image.
#pragma once

#include <QColor>
#include <QElapsedTimer>
#include <QImage>
#include <QLineF>
#include <QWidget>

#include <vector>

namespace orvia::capture {

class TCameraDisplay : public QWidget {
    Q_OBJECT
public:
    enum class Overlay { FrontalCross, LateralLine };

    TCameraDisplay(Overlay overlay, QSize displaySize, QWidget *parent = nullptr);

    void setZoom(double x, double y);
    double zoomX() const { return zoomX_; }
    double zoomY() const { return zoomY_; }
    // A new current image (a refresh).
    void setImage(const QImage &image);
    const QImage &image() const { return image_; }

    // Lines in image coordinates drawn over the image for a moment (the aids' marks).
    void mark(const std::vector<QLineF> &lines, const QColor &colour);
    // Points in image coordinates drawn while the image is live (the rings found); empty clears.
    void setRingPoints(std::vector<QPointF> points, bool usable);
    const std::vector<QPointF> &ringPoints() const { return ringPoints_; }

signals:
    // A press on the display, in display pixels.
    void clicked(QPoint position);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    Overlay overlay_;
    double zoomX_ = 1.0;
    double zoomY_ = 1.0;
    QImage image_;
    std::vector<QLineF> marks_;
    QColor markColour_;
    QElapsedTimer markAge_;
    std::vector<QPointF> ringPoints_;
    bool ringsUsable_ = false;
};

}  // namespace orvia::capture
