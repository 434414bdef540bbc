#pragma once

// Where a continuous gesture (a pan, a long press) stands. A discrete one
// (a tap) only ever reports `ended`.
enum class GestureState { possible, began, changed, ended, cancelled, failed };
