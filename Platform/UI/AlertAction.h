#pragma once

#include <QString>

#include <functional>

// One choice of an action sheet: its title, its style and what choosing it
// does. The cancel action also runs when the sheet is closed without a
// choice (Escape, a click outside).
class AlertAction {
public:
    enum class Style { defaultStyle, cancel, destructive };
    using Handler = std::function<void()>;

    AlertAction(QString title, Style style = Style::defaultStyle, Handler handler = {})
        : m_title(std::move(title)), m_style(style), m_handler(std::move(handler))
    {}

    const QString &title() const { return m_title; }
    Style style() const { return m_style; }
    const Handler &handler() const { return m_handler; }

private:
    QString m_title;
    Style m_style;
    Handler m_handler;
};
