#pragma once

#include <memory>

#include <QString>
#include <QWidget>

class QSvgRenderer;

// The pictures and icons of the start-up windows live in the static ui library: makes sure
// they are linked in. Safe to call more than once.
void initMainPictures();

// A picture that fills its widget: an SVG drawn at the widget's size and the screen's pixel
// ratio, so it stays sharp at every scale and follows every resize of its window.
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
    std::unique_ptr<QSvgRenderer> m_renderer;
};
