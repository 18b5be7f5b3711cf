/*
 * Wraps Fusion in a proxy style. Requests for the two toolbar extension-button icons get a QIcon
 * with a lazy engine instead of the real icon. The engine keeps the base style, the pixmap id, a
 * copy of the option and the widget. It asks the base style for the icon on the first paint,
 * pixmap or size query, and every later call reuses that answer. Every other standard icon is
 * passed to QProxyStyle unchanged.
 */
#include "KvsStyle.h"

#include <optional>

#include <QIcon>
#include <QIconEngine>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOption>
#include <QWidget>

namespace {

// A standard icon of a style, asked of the style when it is first drawn or measured.
class DeferredStandardIcon final : public QIconEngine
{
public:
    // The option's common part (its direction picks the arrow's side) is kept for later.
    DeferredStandardIcon(const QStyle *style, QStyle::StandardPixmap pixmap, const QStyleOption *option,
                         const QWidget *widget)
        : m_style(style), m_pixmap(pixmap), m_widget(widget)
    {
        // Only the QStyleOption base part is copied, so a derived option is sliced. A null option
        // stays an empty optional and is passed on as null when the icon is resolved.
        if (option != nullptr) {
            m_option = *option;
        }
    }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        return icon().pixmap(size, scale, mode, state);
    }
    QSize actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return icon().availableSizes(mode, state);
    }
    QIconEngine *clone() const override { return new DeferredStandardIcon(*this); }
    QString key() const override { return QStringLiteral("KvsDeferredStandardIcon"); }

private:
    // Resolves only once: m_resolved is set even when the style is gone, so a deleted style leaves
    // a null icon for good rather than being asked again.
    const QIcon &icon()
    {
        if (!m_resolved) {
            m_resolved = true;
            if (m_style != nullptr) {
                m_icon = m_style->standardIcon(m_pixmap, m_option ? &*m_option : nullptr, m_widget);
            }
        }
        return m_icon;
    }

    // QPointer fields read as null if the style or widget is deleted before the icon is first
    // drawn.
    QPointer<const QStyle> m_style;
    QStyle::StandardPixmap m_pixmap;
    std::optional<QStyleOption> m_option;
    QPointer<const QWidget> m_widget;
    bool m_resolved = false;
    QIcon m_icon;
};

class ProgramStyle final : public QProxyStyle
{
public:
    explicit ProgramStyle(QStyle *base) : QProxyStyle(base) {}

    QIcon standardIcon(StandardPixmap pixmap, const QStyleOption *option, const QWidget *widget) const override
    {
        if (pixmap == SP_ToolBarHorizontalExtensionButton || pixmap == SP_ToolBarVerticalExtensionButton) {
            // Uses baseStyle(), not this proxy, for the later lookup: asking the proxy would come
            // back here and only make another deferred icon.
            return QIcon(new DeferredStandardIcon(baseStyle(), pixmap, option, widget));
        }
        return QProxyStyle::standardIcon(pixmap, option, widget);
    }
};

} // namespace

QStyle *createProgramStyle()
{
    return new ProgramStyle(QStyleFactory::create(QStringLiteral("Fusion")));
}
