#pragma once

#include "External/Dequeueable/NibView.h"
#include "External/Dequeueable/Reusable.h"

// A view class with both a nib and a reuse identifier. Every cell and
// header/footer view class has both through the defaults of NibView and
// Reusable.
template <typename T>
struct NibReusable : NibView<T>, Reusable<T> {};
