/*
 * Builds the whole settings stack in the constructor: one form with five sections, wired to the
 * shared model and the navigator. The two credential sections write to the model, and its
 * announcement brings them back through the refresher to show the new values. Screens opened from
 * the form are pushed onto this same stack.
 */
#include "Tepo/Settings/SettingsContentView.h"

#include "Platform/Core/StringTable.h"

SettingsContentView::SettingsContentView(std::function<void()> dismissAction,
                                         std::shared_ptr<SettingsNavigator> settingsNavigator,
                                         std::shared_ptr<SettingsViewModel> store,
                                         std::shared_ptr<TipJarViewModel> tipJarViewModel)
    : m_dismissAction(std::move(dismissAction)), m_settingsNavigator(std::move(settingsNavigator)),
      m_store(std::move(store)), m_tipJarViewModel(std::move(tipJarViewModel))
{
    const StringTable &strings = StringTable::mainTable();
    m_form = new FormViewController;
    m_form->setTitle(strings.text(QStringLiteral("SETTINGSVIEWCONTROLLER_TITLE")));
    m_cancelButton =
        new BarButtonItem(strings.text(QStringLiteral("SETTINGSVIEWCONTROLLER_CANCELBUTTON_TITLE")), m_form);
    connect(m_cancelButton, &BarButtonItem::triggered, this, [this] {
        // The check is needed because calling an empty std::function throws.
        if (m_dismissAction)
            m_dismissAction();
    });
    m_form->navigationItem()->setLeftBarButtonItem(m_cancelButton);
    // Escape on the form is Cancel; on a screen pushed inside, Back.
    setEscapeAction([self = QPointer<BarButtonItem>(m_cancelButton)] {
        // Triggers the button's action instead of calling the dismiss action, so Escape and a
        // click take the same path.
        if (self)
            self->action()->trigger();
    });

    m_wordpressSection = new WordpressSection(m_store);
    m_micropubSection = new MicropubSection(m_store);
    m_accountSection = new AccountSection(m_settingsNavigator);
    QPointer<SettingsContentView> self(this);
    // The section hands over a screen that has no owner yet. If this stack is already gone,
    // nothing would take the screen, so it is deleted here.
    m_otherSection = new OtherSection(m_settingsNavigator, [self](ViewController *screen) {
        if (self)
            self->pushViewController(screen, true);
        else
            delete screen;
    });
    m_tipJarSection = new TipJarSection(m_tipJarViewModel);
    m_form->addSection(m_wordpressSection);
    m_form->addSection(m_micropubSection);
    m_form->addSection(m_accountSection);
    m_form->addSection(m_otherSection);
    m_form->addSection(m_tipJarSection);

    // Covers the credential sections only; the tip jar section has its own refresher on its own
    // model.
    m_refresher = new FormRefresher(
        m_store->objectWillChange,
        [self] {
            if (!self)
                return;
            self->m_wordpressSection->refresh();
            self->m_micropubSection->refresh();
        },
        this);
    for (QObject *widget : m_wordpressSection->boundWidgets() + m_micropubSection->boundWidgets())
        m_refresher->track(widget);

    setViewControllers({m_form});
}
