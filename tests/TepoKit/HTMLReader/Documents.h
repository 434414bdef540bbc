/*
 * Parses markup for a test with no URL and the default parse options, turning the Result into a
 * plain shared pointer.
 */
#pragma once

#include "TepoKit/HTMLReader/Parsing.h"

#include <gtest/gtest.h>

#include <memory>

// Documents parsed for a test: a failed parse is a test failure and gives
// null.
inline std::shared_ptr<HTMLDocument> html(const QString &text)
{
    // EXPECT rather than ASSERT, because a fatal assertion needs a function returning void. The
    // test runs on after a failure, with null.
    auto result = HTML(text, std::nullopt, StringEncoding::utf8);
    EXPECT_TRUE(result.has_value()) << text.toStdString();
    return result.has_value() ? *result : nullptr;
}

inline std::shared_ptr<HTMLDocument> html(const char *text)
{
    return html(QString::fromUtf8(text));
}

inline std::shared_ptr<XMLDocument> xml(const QString &text, StringEncoding encoding = StringEncoding::utf8)
{
    auto result = XML(text, std::nullopt, encoding);
    EXPECT_TRUE(result.has_value()) << text.toStdString();
    return result.has_value() ? *result : nullptr;
}

inline std::shared_ptr<XMLDocument> xml(const char *text)
{
    return xml(QString::fromUtf8(text));
}
