/*
 * Sends key presses to a focused field and checks which declared command runs. The dispatcher asks
 * the responders from the focused widget outwards and turns to a list of menu commands at the
 * chain's end. Every handler appends its declarer and key to one shared log, so a test sees both
 * who answered and that nobody else did.
 */
#include "Platform/UI/KeyCommandDispatcher.h"
#include "Platform/UI/MenuBuilder.h"

#include <QAction>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QStringList>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// A widget that declares the commands it is given and records which ran.
class Declaring : public QWidget, public Responder {
public:
    Declaring(QStringList *log, QString name, QList<QPair<QString, Qt::KeyboardModifiers>> keys,
              QWidget *parent = nullptr)
        : QWidget(parent), m_log(log), m_name(std::move(name)), m_keys(std::move(keys))
    {}
    // Builds the commands anew on each call. The handlers capture copies of the log pointer and
    // the name rather than the widget, so they do not depend on the widget being alive.
    QList<KeyCommand> keyCommands() const override
    {
        QList<KeyCommand> commands;
        for (const auto &[input, modifiers] : m_keys) {
            QStringList *log = m_log;
            const QString name = m_name;
            commands.append(KeyCommand(input, modifiers,
                                       [log, name](const KeyCommand &c) { log->append(name + ":" + c.input()); }));
        }
        return commands;
    }

private:
    QStringList *m_log;
    QString m_name;
    QList<QPair<QString, Qt::KeyboardModifiers>> m_keys;
};

struct Fixture {
    // Declared before the window, so it is destroyed after the widgets that hold a pointer to it.
    QStringList log;
    QMainWindow window;
    Declaring *outer;
    Declaring *inner;
    QLineEdit *field;
    KeyCommandDispatcher *dispatcher;

    Fixture()
    {
        outer = new Declaring(&log, "outer", {{"1", Qt::ControlModifier}, {"N", Qt::ControlModifier}});
        // Sits inside outer and declares the same Ctrl+N, but with a small "n", so the logged
        // letter tells the two apart.
        inner = new Declaring(&log, "inner", {{"n", Qt::ControlModifier}}, outer);
        field = new QLineEdit(inner);
        auto *layout = new QVBoxLayout(inner);
        layout->addWidget(field);
        auto *outerLayout = new QVBoxLayout(outer);
        outerLayout->addWidget(inner);
        window.setCentralWidget(outer);
        // The callback supplies the commands for the end of the chain. Ctrl+N is here as well,
        // which makes three declarations of that key.
        dispatcher = new KeyCommandDispatcher(&window, [this] {
            QStringList *target = &log;
            return QList<KeyCommand>{
                KeyCommand("R", Qt::ControlModifier, [target](const KeyCommand &) { target->append("menu:R"); }),
                KeyCommand("N", Qt::ControlModifier, [target](const KeyCommand &) { target->append("menu:N"); }),
                KeyCommand(KeyCommand::inputLeftArrow, Qt::AltModifier,
                           [target](const KeyCommand &) { target->append("menu:back"); })};
        });
        window.show();
        window.activateWindow();
        // The chain starts at the focused widget, so the order becomes field, inner, outer and
        // then the menu commands.
        field->setFocus();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
};

} // namespace

TEST(KeyCommandDispatcher, OneKeyRunsTheFirstDeclaringResponderOnTheChain)
{
    Fixture f;
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        QString ran;
    };
    const QList<Case> cases = {
        {Qt::Key_N, Qt::ControlModifier, "inner:n"}, // the innermost declaring responder wins over the menu
        {Qt::Key_1, Qt::ControlModifier, "outer:1"}, // further up the chain
        {Qt::Key_R, Qt::ControlModifier, "menu:R"},  // only the chain's end declares it
        {Qt::Key_Left, Qt::AltModifier, "menu:back"},
    };
    for (const Case &c : cases) {
        // Emptied for each key, so the comparison with a one-entry list also fails if a second
        // handler ran.
        f.log.clear();
        QTest::keyClick(f.field, c.key, c.modifiers);
        EXPECT_EQ(f.log, QStringList{c.ran}) << c.ran.toStdString();
    }
    // Keys nobody declares stay with the focused widget: text and Ctrl+Left in a field.
    f.log.clear();
    QTest::keyClicks(f.field, "ab");
    QTest::keyClick(f.field, Qt::Key_Left, Qt::ControlModifier);
    EXPECT_TRUE(f.log.isEmpty());
    EXPECT_EQ(f.field->text(), "ab");
    // Typing "ab" leaves the cursor at 2; Ctrl+Left moves it one word back to 0, which shows that
    // the field itself got the key.
    EXPECT_EQ(f.field->cursorPosition(), 0);
}

TEST(KeyCommandDispatcher, AMenuActionWithTheSameKeyDoesNotFireAsWell)
{
    Fixture f;
    MenuBuilder builder("Test");
    int menuFired = 0;
    builder.insertChild(
        Menu("Mine", "Mine",
             {KeyCommand(
                 "R", Qt::ControlModifier, [&menuFired](const KeyCommand &) { ++menuFired; }, "Refresh")},
             true),
        Menu::file);
    builder.fill(f.window.menuBar());
    QTest::keyClick(f.field, Qt::Key_R, Qt::ControlModifier);
    // Both the dispatcher's list and the menu bar hold Ctrl+R. The key must run the first alone,
    // leaving the menu item's counter at 0.
    EXPECT_EQ(f.log, QStringList{"menu:R"});
    EXPECT_EQ(menuFired, 0);
    // Choosing the item itself runs its command.
    QAction *item = f.window.menuBar()->findChild<QMenu *>(Menu::file)->actions().first();
    EXPECT_EQ(item->shortcut(), QKeySequence("Ctrl+R"));
    item->trigger();
    EXPECT_EQ(menuFired, 1);
}

TEST(KeyCommandDispatcher, TheChainWithoutFocusStartsAtTheWindow)
{
    Fixture f;
    f.field->clearFocus();
    f.window.setFocus();
    EXPECT_TRUE(f.dispatcher->responderChain().isEmpty());
    // The chain is empty, so the capital "N" comes from the menu commands. Naming the field as the
    // start in the next line finds inner's "n" instead.
    EXPECT_EQ(f.dispatcher->command(QKeySequence("Ctrl+N"))->input(), "N");
    EXPECT_EQ(f.dispatcher->command(QKeySequence("Ctrl+N"), f.field)->input(), "n");
    // A key that nobody declares gives an empty result, which tests as false.
    EXPECT_FALSE(f.dispatcher->command(QKeySequence("Ctrl+6")));
}
