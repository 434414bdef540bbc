#include <QApplication>
#include <QLabel>

// Stand-in until the application delegate lands: a window that says so.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QLabel label(QStringLiteral("Tepo"));
    label.setTextFormat(Qt::PlainText);
    label.resize(480, 320);
    label.show();
    return app.exec();
}
