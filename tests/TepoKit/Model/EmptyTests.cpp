/*
 * Checks that the type without data is written as an empty JSON object and is read successfully
 * from null, scalars, arrays and objects alike.
 */
#include "TepoKit/Model/Empty.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

TEST(Empty, WritesAnEmptyObjectAndReadsFromAnyValue)
{
    EXPECT_EQ(Empty().encode(), QJsonValue(QJsonObject()));
    for (const QJsonValue &value : {QJsonValue(), QJsonValue(3), QJsonValue(QStringLiteral("x")),
                                    QJsonValue(QJsonArray{1}), QJsonValue(QJsonObject{{QStringLiteral("a"), 1}})})
        EXPECT_TRUE(Empty::decode(value).has_value());
}
