#pragma once

#include "Platform/UI/ViewState.h"

#include <QAbstractButton>
#include <QColor>
#include <QPointer>

#include <variant>

// The small values that the gallery's settings carry.

// standard: no page before the first or after the last; carousel: paging wraps.
enum class GalleryPagingMode { standard, carousel };
// always: the gallery turns itself to the device when the application stays
// upright; applicationBased: only a change of the device turns it.
enum class GalleryRotationMode { applicationBased, always };
// How a page brings its item in and out: fading, or flying from the view it
// was opened from.
enum class GalleryPresentationStyle { fade, displacement };
// The activity indicator's look; white is the gallery's default.
enum class SpinnerStyle { whiteLarge = 0, white = 1, gray = 2 };
// The look of the blurred backdrop.
enum class BlurStyle { extraLight = 0, light = 1, dark = 2 };

// The spring of a displacement: `normal` is a damping of 1, `springBounce` the given damping.
struct GalleryDisplacementStyle {
    enum class Kind { normal, springBounce };
    Kind kind = Kind::normal;
    qreal damping = 1;
    static GalleryDisplacementStyle normal() { return {}; }
    static GalleryDisplacementStyle springBounce(qreal d) { return {Kind::springBounce, d}; }
    qreal springDamping() const { return kind == Kind::normal ? 1.0 : damping; }
};

// One of the gallery's buttons: none, the built-in one, or the given button in its place.
struct ButtonMode {
    enum class Kind { none, builtIn, custom };
    Kind kind = Kind::builtIn;
    QPointer<QAbstractButton> button;
    static ButtonMode none() { return {Kind::none, nullptr}; }
    static ButtonMode builtIn() { return {Kind::builtIn, nullptr}; }
    static ButtonMode custom(QAbstractButton *button) { return {Kind::custom, button}; }
};

// A button's place: `top` below the top safe-area inset, `side` from the left or right edge.
struct ButtonLayout {
    enum class Kind { pinLeft, pinRight };
    Kind kind = Kind::pinRight;
    qreal top = 0;
    qreal side = 0;
    static ButtonLayout pinLeft(qreal top, qreal side) { return {Kind::pinLeft, top, side}; }
    static ButtonLayout pinRight(qreal top, qreal side) { return {Kind::pinRight, top, side}; }
};

// The header's place (`margin` below the top inset) or the footer's (above the bottom inset).
struct EdgeViewLayout {
    enum class Kind { pinLeft, pinRight, pinBoth, center };
    Kind kind = Kind::center;
    qreal margin = 0;
    qreal left = 0;
    qreal right = 0;
    static EdgeViewLayout pinLeft(qreal margin, qreal left) { return {Kind::pinLeft, margin, left, 0}; }
    static EdgeViewLayout pinRight(qreal margin, qreal right) { return {Kind::pinRight, margin, 0, right}; }
    static EdgeViewLayout pinBoth(qreal margin, qreal left, qreal right)
    {
        return {Kind::pinBoth, margin, left, right};
    }
    static EdgeViewLayout center(qreal margin) { return {Kind::center, margin, 0, 0}; }
};
using HeaderLayout = EdgeViewLayout;
using FooterLayout = EdgeViewLayout;

// The directions in which a page may be flicked away, as a set.
struct GallerySwipeToDismissMode {
    int rawValue = 0;
    static constexpr GallerySwipeToDismissMode never() { return {0}; }
    static constexpr GallerySwipeToDismissMode horizontal() { return {1}; }
    static constexpr GallerySwipeToDismissMode vertical() { return {2}; }
    static constexpr GallerySwipeToDismissMode always() { return {3}; }
    constexpr bool contains(GallerySwipeToDismissMode other) const
    {
        return (rawValue & other.rawValue) == other.rawValue;
    }
    constexpr bool isEmpty() const { return rawValue == 0; }
    constexpr GallerySwipeToDismissMode operator|(GallerySwipeToDismissMode o) const { return {rawValue | o.rawValue}; }
    constexpr GallerySwipeToDismissMode operator&(GallerySwipeToDismissMode o) const { return {rawValue & o.rawValue}; }
    constexpr GallerySwipeToDismissMode operator^(GallerySwipeToDismissMode o) const { return {rawValue ^ o.rawValue}; }
    constexpr GallerySwipeToDismissMode subtracting(GallerySwipeToDismissMode o) const
    {
        return {rawValue & ~o.rawValue};
    }
    constexpr bool isSubset(GallerySwipeToDismissMode of) const { return (rawValue & ~of.rawValue) == 0; }
    constexpr bool operator==(const GallerySwipeToDismissMode &) const = default;
};

// The cases of the gallery's settings with the type each carries, in their order.
#define GALLERY_CONFIGURATION_CASES(X)                                                                                 \
    X(pagingMode, GalleryPagingMode)                                                                                   \
    X(imageDividerWidth, qreal)                                                                                        \
    X(closeButtonMode, ButtonMode)                                                                                     \
    X(seeAllCloseButtonMode, ButtonMode)                                                                               \
    X(thumbnailsButtonMode, ButtonMode)                                                                                \
    X(deleteButtonMode, ButtonMode)                                                                                    \
    X(closeLayout, ButtonLayout)                                                                                       \
    X(seeAllCloseLayout, ButtonLayout)                                                                                 \
    X(thumbnailsLayout, ButtonLayout)                                                                                  \
    X(deleteLayout, ButtonLayout)                                                                                      \
    X(spinnerStyle, SpinnerStyle)                                                                                      \
    X(spinnerColor, QColor)                                                                                            \
    X(headerViewLayout, HeaderLayout)                                                                                  \
    X(footerViewLayout, FooterLayout)                                                                                  \
    X(statusBarHidden, bool)                                                                                           \
    X(hideDecorationViewsOnLaunch, bool)                                                                               \
    X(toggleDecorationViewsBySingleTap, bool)                                                                          \
    X(activityViewByLongPress, bool)                                                                                   \
    X(presentationStyle, GalleryPresentationStyle)                                                                     \
    X(maximumZoomScale, qreal)                                                                                         \
    X(doubleTapToZoomDuration, double)                                                                                 \
    X(blurPresentDuration, double)                                                                                     \
    X(blurPresentDelay, double)                                                                                        \
    X(colorPresentDuration, double)                                                                                    \
    X(colorPresentDelay, double)                                                                                       \
    X(decorationViewsPresentDelay, double)                                                                             \
    X(blurDismissDuration, double)                                                                                     \
    X(blurDismissDelay, double)                                                                                        \
    X(colorDismissDuration, double)                                                                                    \
    X(colorDismissDelay, double)                                                                                       \
    X(itemFadeDuration, double)                                                                                        \
    X(decorationViewsFadeDuration, double)                                                                             \
    X(rotationDuration, double)                                                                                        \
    X(displacementDuration, double)                                                                                    \
    X(reverseDisplacementDuration, double)                                                                             \
    X(displacementKeepOriginalInPlace, bool)                                                                           \
    X(displacementTimingCurve, AnimationCurve)                                                                         \
    X(displacementTransitionStyle, GalleryDisplacementStyle)                                                           \
    X(displacementInsetMargin, qreal)                                                                                  \
    X(overlayColor, QColor)                                                                                            \
    X(overlayBlurStyle, BlurStyle)                                                                                     \
    X(overlayBlurOpacity, qreal)                                                                                       \
    X(overlayColorOpacity, qreal)                                                                                      \
    X(swipeToDismissThresholdVelocity, qreal)                                                                          \
    X(swipeToDismissMode, GallerySwipeToDismissMode)                                                                   \
    X(rotationMode, GalleryRotationMode)                                                                               \
    X(continuePlayVideoOnEnd, bool)                                                                                    \
    X(videoAutoPlay, bool)                                                                                             \
    X(videoControlsColor, QColor)

// One setting of the gallery with its value, made by the named constructor of
// its case: GalleryConfigurationItem::deleteButtonMode(ButtonMode::none()).
// A gallery is handed a list of them; each part of the gallery starts from
// its defaults and applies, in list order, the items it reads, so the last
// item of a case wins and the rest are skipped.
class GalleryConfigurationItem {
public:
#define GALLERY_CASE_ENUM(name, type) name,
    enum class Case { GALLERY_CONFIGURATION_CASES(GALLERY_CASE_ENUM) };
#undef GALLERY_CASE_ENUM

#define GALLERY_CASE_CONSTRUCTOR(name, type)                                                                           \
    static GalleryConfigurationItem name(type value)                                                                   \
    {                                                                                                                  \
        return GalleryConfigurationItem(Case::name, Value(value));                                                     \
    }
    GALLERY_CONFIGURATION_CASES(GALLERY_CASE_CONSTRUCTOR)
#undef GALLERY_CASE_CONSTRUCTOR

    Case itemCase() const
    {
        return m_case;
    }
    // The value, read as the type its case carries.
    template <typename T>
    T value() const
    {
        return std::get<T>(m_value);
    }

private:
    using Value = std::variant<GalleryPagingMode, qreal, ButtonMode, ButtonLayout, SpinnerStyle, QColor, EdgeViewLayout,
                               bool, GalleryPresentationStyle, AnimationCurve, GalleryDisplacementStyle, BlurStyle,
                               GallerySwipeToDismissMode, GalleryRotationMode>;
    GalleryConfigurationItem(Case c, Value value) : m_case(c), m_value(std::move(value)) {}

    Case m_case;
    Value m_value;
};

using GalleryConfiguration = QList<GalleryConfigurationItem>;
