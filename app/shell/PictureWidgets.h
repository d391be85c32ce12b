// The picture controls of the main window: a picture button without text, whose look
// follows its state (normal, focused, pressed, raised under the mouse, disabled), and a
// picture that can be clicked.
#pragma once

#include "Artwork.h"

#include <QAbstractButton>
#include <QWidget>

#include <functional>

namespace orvia {

class BtnImage : public QAbstractButton {
    Q_OBJECT
public:
    BtnImage(art::Emblem emblem, const QString &caption, const QString &detail, QWidget *parent = nullptr);

    art::PictureState pictureState() const;
    const QString &caption() const { return caption_; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    art::Emblem emblem_;
    QString caption_;
    QString detail_;
};

// A picture drawn by a painter function; emits clicked() on a left click when enabled.
class TImage : public QWidget {
    Q_OBJECT
public:
    using Painter = std::function<void(QPainter &, const QRectF &)>;
    explicit TImage(Painter painter, QWidget *parent = nullptr);

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    Painter painter_;
};

}  // namespace orvia
