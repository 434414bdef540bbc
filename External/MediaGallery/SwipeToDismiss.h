#pragma once

// The axis of one swipe-to-dismiss gesture.
enum class SwipeToDismiss { horizontal, vertical };

// The direction of a pan's velocity.
enum class PanDirection { left, right, down, up, none };
