#pragma once

#include <optional>

#include <QPixmap>
#include <QString>
#include <QWidget>

// The pictures and icons of the start-up windows live in the static ui library: makes sure
// they are linked in. Safe to call more than once.
void initMainPictures();

// The natural size of an SVG picture (its view box); empty when it cannot be read.
[[nodiscard]] QSizeF pictureSize(const QString &svgPath);

// An SVG picture drawn at a size in device-independent pixels for a screen's pixel ratio. The
// start-up pictures the program renders when it is built (":/main/baked/<name>@1x.ppm") are taken
// from there when the copy has the pixels asked for, or scaled down from it;
// any other size is drawn from the SVG. A null pixmap when the picture cannot be read.
[[nodiscard]] QPixmap pictureAt(const QString &svgPath, const QSizeF &size, qreal ratio);

// A picture that fills its widget: an SVG drawn at the widget's size and the screen's pixel
// ratio, so it stays sharp at every scale and follows every resize of its window. The drawing is
// kept until the size changes.
class KvsPictureBox final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(KvsPictureBox)

public:
    explicit KvsPictureBox(QWidget *parent);
    ~KvsPictureBox() override;

    // A resource or file path of an SVG picture; an unreadable one leaves the box plain white.
    void setPicture(const QString &path);
    [[nodiscard]] bool hasPicture() const;

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    [[nodiscard]] QSizeF naturalSize() const;

    QString m_path;
    mutable std::optional<QSizeF> m_natural; // empty size: no picture
    QPixmap m_drawn;  // the picture as last drawn, for the size it was drawn at
};
