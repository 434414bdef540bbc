// The smallest Qt widgets program the start-up benchmark measures the
// application against: one window with one label. It says when the label
// was first painted the way the application says it of its first rows (the
// category "tepo.app.startup" at info level, on the next turn of the event
// loop after the paint).
#include <QApplication>
#include <QLabel>
#include <QLoggingCategory>
#include <QPaintEvent>
#include <QVBoxLayout>

namespace {

Q_LOGGING_CATEGORY(lcStartup, "tepo.app.startup", QtWarningMsg)

class Label : public QLabel {
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QLabel::paintEvent(event);
        if (m_reported)
            return;
        m_reported = true;
        QMetaObject::invokeMethod(
            this, [] { qCInfo(lcStartup) << "label drawn"; }, Qt::QueuedConnection);
    }

private:
    bool m_reported = false;
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    layout->addWidget(new Label(QStringLiteral("Hello")));
    window.resize(1000, 760);
    window.show();
    return app.exec();
}
