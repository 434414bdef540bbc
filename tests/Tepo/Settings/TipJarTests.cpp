/*
 * Tests the tip jar from its view model up to the section's label and cards, with a ScriptedStore
 * standing in for the payment backend. Products come from the store's onProducts script, purchases
 * collect in its `added` list, and the tests report transactions to the payment queue themselves.
 * Store and queue are process-wide, so the fixture sets them up and clears them around each test.
 * Results arrive asynchronously, which is why the checks follow a runUntil() or drainMainQueue().
 */
#include "Tepo/Settings/TipJarSection.h"
#include "Tepo/Settings/TipJarViewModel.h"

#include "Platform/Core/StringTable.h"
#include "Tepo/Helper/AppResources.h"
#include "TepoKit/Network/PurchaseError.h"
#include "TepoUIKit/Helper/TepoUIKitBundle.h"

#include "tests/Tepo/Settings/ScriptedStore.h"
#include "tests/support/EventLoop.h"
#include "tests/support/MainQueueDrain.h"
#include "tests/support/Screenshots.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <QSemaphore>

namespace {

using Kind = TipJarViewModel::State::Kind;
using TransactionState = PaymentTransaction::State;

class TipJarTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        AppResources::registerResources();
        TepoUIKitBundle::registerResources();
        PaymentQueue::defaultQueue().reset();
        store = std::make_shared<ScriptedStore>();
        // The products are listed out of price order, so the ascending order the tests expect
        // cannot simply be the order given here.
        store->onProducts = [](const QSet<QString> &, StoreBackend::ProductsCompletion completion) {
            completion(ScriptedStore::answer({{"huge_tip", 10.0}, {"nice_tip", 0.99}, {"big_tip", 9.0}}), std::nullopt);
        };
        // Installed once its script is in place, and before a test makes a view model, which
        // starts loading right away.
        StoreBackend::setCurrent(store);
    }
    void TearDown() override
    {
        StoreBackend::setCurrent(nullptr);
        PaymentQueue::defaultQueue().reset();
    }

    // Uses EXPECT because gtest's ASSERT macros return without a value and do not compile in a
    // function that returns one. After a timeout the caller therefore gets a view model that has
    // not loaded.
    std::shared_ptr<TipJarViewModel> loadedViewModel()
    {
        auto viewModel = TipJarViewModel::make();
        EXPECT_TRUE(runUntil([&] { return viewModel->state().kind == Kind::loaded; }));
        return viewModel;
    }
    // Builds a transaction that belongs to no purchase in store->added. The counter gives each one
    // in a test its own identifier: t1, t2 and so on.
    std::shared_ptr<PaymentTransaction> transaction(TransactionState state,
                                                    std::optional<StoreError> error = std::nullopt)
    {
        auto made = std::make_shared<PaymentTransaction>(Payment{}, QStringLiteral("t%1").arg(++count));
        made->setState(state, error);
        return made;
    }

    std::shared_ptr<ScriptedStore> store;
    int count = 0;
};

TEST_F(TipJarTest, ProductsArriveFromAnotherThreadOrderedByPrice)
{
    // The store answers once the loading state has been announced, so the
    // announcements come in a known order.
    auto answerNow = std::make_shared<QSemaphore>();
    // Keeps the script from SetUp(), so the replacement below can wait first and then hand over to
    // it.
    const auto answer = store->onProducts;
    store->onProducts = [answerNow, answer](const QSet<QString> &identifiers,
                                            StoreBackend::ProductsCompletion completion) {
        // Blocks the thread that asks for products until the test calls release(). This depends on
        // the request running off the main thread; on it, the test would wait for itself. The
        // semaphore is shared, so it outlives a test that ends early.
        answerNow->acquire();
        answer(identifiers, std::move(completion));
    };
    auto viewModel = TipJarViewModel::make();
    EXPECT_EQ(viewModel->state().kind, Kind::loading);
    QList<Kind> announcedStates;
    auto subscription = viewModel->objectWillChange.sink([&] { announcedStates.append(viewModel->state().kind); });
    // Waits until `loading` has been announced. Releasing the store earlier could let the state
    // reach `loaded` first, and the recorded list would vary from run to run.
    ASSERT_TRUE(runUntil([&] { return !announcedStates.isEmpty(); }));
    answerNow->release();
    ASSERT_TRUE(runUntil([&] { return viewModel->state().kind == Kind::loaded; }));
    // The state can be `loaded` before its last announcement has run; draining the queue brings
    // that one into the list.
    ASSERT_TRUE(drainMainQueue());
    QStringList order;
    for (const auto &product : viewModel->products())
        order << product.identifier;
    // Nine before ten: by value, not by text.
    EXPECT_EQ(order, (QStringList{"nice_tip", "big_tip", "huge_tip"}));
    EXPECT_EQ(viewModel->products().first().price, QStringLiteral("$0.99"));
    EXPECT_EQ(viewModel->state().products, viewModel->products());
    // Each announcement arrives after its change: the view then reads the new values.
    EXPECT_EQ(announcedStates, (QList<Kind>{Kind::loading, Kind::loaded, Kind::loaded}));
}

TEST_F(TipJarTest, TransactionsSettleTheStateAndAreFinished)
{
    // Each batch is reported in one go, and `expected` is the state after the whole of it. In the
    // first case the later purchase replaces the cancellation. The last case stays `loaded`
    // because purchase() alone does not change the state; a reported transaction does.
    const struct {
        const char *name;
        QList<std::pair<TransactionState, std::optional<StoreError>>> batch;
        Kind expected;
    } cases[] = {
        {"cancelled then purchased",
         {{TransactionState::failed, StoreError{StoreError::Code::paymentCancelled, {}}},
          {TransactionState::purchased, {}}},
         Kind::purchased},
        {"cancelled",
         {{TransactionState::failed, StoreError{StoreError::Code::paymentCancelled, {}}}},
         Kind::cancelled},
        {"failed without an error", {{TransactionState::failed, std::nullopt}}, Kind::purchasingError},
        {"failed otherwise",
         {{TransactionState::failed, StoreError{StoreError::Code::paymentInvalid, {}}}},
         Kind::purchasingError},
        {"deferred", {{TransactionState::deferred, {}}}, Kind::loading},
        {"restored changes nothing", {{TransactionState::restored, {}}}, Kind::loaded},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto viewModel = loadedViewModel();
        // Buying registers the view model as an observer of the queue, so this has to come before
        // the report below.
        viewModel->purchase(viewModel->products().first());
        ASSERT_EQ(store->added.size(), 1);
        QList<std::shared_ptr<PaymentTransaction>> batch;
        for (const auto &[state, error] : c.batch)
            batch.append(transaction(state, error));
        ScriptedStore::report(PaymentQueue::defaultQueue(), batch);
        ASSERT_TRUE(drainMainQueue());
        EXPECT_EQ(viewModel->state().kind, c.expected);
        if (c.expected == Kind::purchasingError)
            EXPECT_TRUE(viewModel->state().error.is<PurchaseError>());
        // Finishing a transaction takes it out of the queue. Among these cases only the deferred
        // one still waits for an outcome, so its transaction must remain, while a restored one is
        // finished although the state does not change.
        const bool settled = c.expected != Kind::loading;
        for (const auto &done : batch)
            EXPECT_EQ(PaymentQueue::defaultQueue().transactions().contains(done), !settled);
        // Store and queue are shared by the rounds of this loop. Without clearing, the second
        // round would find two purchases where it asserts one.
        store->added.clear();
        PaymentQueue::defaultQueue().reset();
    }
}

TEST_F(TipJarTest, PurchasesRegisterOnceAndUnfinishedOnesReachTheNextObserver)
{
    auto viewModel = loadedViewModel();
    // Buys each of the three products once, with no result reported in between.
    for (int tap = 0; tap < 3; ++tap)
        viewModel->purchase(viewModel->products().at(tap));
    EXPECT_EQ(store->added.size(), 3) << "nothing blocks the cards during a payment";
    EXPECT_TRUE(PaymentQueue::defaultQueue().hasTransactionObserver(viewModel.get()));

    // The screen goes while its payment is still out; the store charges later.
    const std::shared_ptr<PaymentTransaction> pending = store->added.first();
    // Kept only as an address to look up in the queue; it is not dereferenced once the view model
    // is gone.
    const PaymentTransactionObserver *gone = viewModel.get();
    viewModel.reset();
    EXPECT_FALSE(PaymentQueue::defaultQueue().hasTransactionObserver(gone));
    pending->setState(TransactionState::purchased);
    // No observer is registered at this point, so nothing finishes the transaction and it stays in
    // the queue.
    ScriptedStore::report(PaymentQueue::defaultQueue(), {pending});
    ASSERT_TRUE(PaymentQueue::defaultQueue().transactions().contains(pending));

    // The next screen is handed it (and the two still purchasing) with its
    // first purchase, and settles it.
    auto next = loadedViewModel();
    QList<Kind> states;
    // Connected before the purchase, because that call is what brings in the waiting transactions.
    next->stateChanged = [&](const TipJarViewModel::State &state) { states.append(state.kind); };
    next->purchase(next->products().first());
    ASSERT_TRUE(runUntil([&] { return !PaymentQueue::defaultQueue().transactions().contains(pending); }));
    // The states follow the order of the purchases: `pending` was the first of the three and gives
    // `purchased`, then the two still purchasing give `loading`.
    EXPECT_EQ(states, (QList<Kind>{Kind::purchased, Kind::loading, Kind::loading}));
}

TEST_F(TipJarTest, WithoutAStoreTheSectionSaysSoAndNothingIsBought)
{
    // Takes away the store from SetUp() before the view model is made, so loading finds no
    // backend.
    StoreBackend::setCurrent(nullptr);
    auto viewModel = TipJarViewModel::make();
    TipJarSection section(viewModel);
    section.resize(480, 260);
    // The missing store is not reported at once: the section starts out loading like any other,
    // and the error follows when the event loop runs.
    EXPECT_EQ(section.stateLabel()->text(),
              TepoUIKitBundle::localizedString(QStringLiteral("UIVIEWCONTROLLERLOADING_LOADING_TEXT")));
    ASSERT_TRUE(runUntil([&] { return viewModel->state().kind == Kind::purchasingError; }));
    // The view model's state can change before the section has taken it over, so the queue is
    // drained before the label is read.
    ASSERT_TRUE(drainMainQueue());
    EXPECT_EQ(section.stateLabel()->text(), QStringLiteral("in-app purchases are not available on this system"));
    EXPECT_TRUE(section.tipJarView()->cards().isEmpty());
    EXPECT_GE(section.tipJarView()->scrollView()->height(), TipJarView::minimumScrollHeight);
    EXPECT_FALSE(PaymentQueue::canMakePayments());
    saveScreenshot(&section, QStringLiteral("tipjar-unavailable"));
}

TEST_F(TipJarTest, TheSectionShowsEachStateAndCardsBuy)
{
    auto viewModel = TipJarViewModel::make();
    TipJarSection section(viewModel);
    section.resize(480, 420);
    saveScreenshot(&section, QStringLiteral("tipjar-loading"));
    // Waits for the cards themselves and not for the model's state, since the section builds them
    // after the state has changed.
    ASSERT_TRUE(runUntil([&] { return section.tipJarView()->cards().size() == 3; }));
    EXPECT_TRUE(section.stateLabel()->isHidden());
    EXPECT_EQ(section.tipJarView()->cards().first()->accessibleName(), QStringLiteral("nice_tip title, $0.99"));
    saveScreenshot(&section, QStringLiteral("tipjar-loaded"));

    // The cards are sorted by price, 0.99, 9.0 and 10.0, so index 1 is big_tip.
    section.tipJarView()->cards().at(1)->click();
    ASSERT_EQ(store->added.size(), 1);
    EXPECT_EQ(store->added.first()->payment().product.productIdentifier, QStringLiteral("big_tip"));

    // The steps run in order on the same section, so each also shows that the previous state's
    // text is replaced. An empty text stands for a hidden label.
    const struct {
        TransactionState state;
        std::optional<StoreError> error;
        QString text;
        const char *screenshot;
    } steps[] = {
        {TransactionState::purchasing,
         {},
         TepoUIKitBundle::localizedString(QStringLiteral("UIVIEWCONTROLLERLOADING_LOADING_TEXT")),
         "tipjar-purchasing"},
        {TransactionState::failed,
         {},
         TepoUIKitBundle::localizedString(QStringLiteral("IN-APP-PURCHASE-STATE-PURCHASE-ERROR")),
         "tipjar-failed"},
        {TransactionState::failed, StoreError{StoreError::Code::paymentCancelled, {}}, QString(), "tipjar-cancelled"},
        {TransactionState::purchased,
         {},
         StringTable::mainTable().text(QStringLiteral("IN-APP-PURCHASE-STATE-PURCHASED")),
         "tipjar-purchased"},
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(step.screenshot);
        ScriptedStore::report(PaymentQueue::defaultQueue(), {transaction(step.state, step.error)});
        // Work run by the first drain may queue more, such as an update of the view, and the
        // second drain runs that.
        ASSERT_TRUE(drainMainQueue());
        ASSERT_TRUE(drainMainQueue());
        // A hidden label counts as empty whatever text it still holds, which is how the cancelled
        // step matches.
        EXPECT_EQ(section.stateLabel()->isHidden() ? QString() : section.stateLabel()->text(), step.text);
        EXPECT_EQ(section.tipJarView()->cards().size(), 3) << "the cards stay";
        saveScreenshot(&section, QString::fromLatin1(step.screenshot));
    }
}

} // namespace
