#pragma once

#include <QColor>
#include <QCursor>
#include <QLabel>
#include <QString>
#include <QUrl>

class QEnterEvent;
class QKeyEvent;
class QPaintEvent;

// A label that looks and behaves like a web link: underlined blue text that takes HoverColor
// and a hand cursor under the mouse. A click opens its URL through the desktop services, or,
// without a URL, emits clicked(). It takes the keyboard as a button does: it is in the Tab
// chain, shows a focus frame, and Enter or Space clicks it. Only web pages (http, https) and mail addresses
// (mailto) are opened: any other target is refused, so that text from a form or a file never starts a
// program. The text is always plain text.
class TLink : public QLabel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TLink)

public:
    explicit TLink(QWidget *owner = nullptr);
    ~TLink() override;

    [[nodiscard]] QString URL() const { return FLink; }
    void SetURL(const QString &url) { FLink = url; }
    [[nodiscard]] QColor HoverColor() const { return FHoverColor; }
    void SetHoverColor(const QColor &color) { FHoverColor = color; }

    // Opens the URL or, when there is none, emits clicked(). Also called by code that clicks
    // a hidden link.
    virtual void Click();

    // Whether a target is one a link may open: http or https with a host, or mailto with an
    // address.
    [[nodiscard]] static bool isAcceptedUrl(const QUrl &url);

signals:
    void clicked();

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QString FLink;
    QColor FHoverColor = QColor(Qt::black); // black unless set
    QColor PrevColor;                       // font colour before the mouse entered
    QCursor PrevCursor;
    bool m_hovering = false;
    bool m_pressed = false;
};
