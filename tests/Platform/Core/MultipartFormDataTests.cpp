/*
 * Builds a form from an image part and a part with awkward names, writes it to a temporary file
 * and compares that file byte for byte with the expected body.
 */
#include "Platform/Core/MultipartFormData.h"

#include <QFile>

#include <gtest/gtest.h>

TEST(MultipartFormData, WritesItsPartsToAFileTheCallerOwns)
{
    MultipartFormData form;
    EXPECT_EQ(form.contentType(), "multipart/form-data; boundary=" + form.boundary());
    EXPECT_NE(form.boundary(), MultipartFormData().boundary());

    // The length is explicit because the third byte is zero, where a plain C string would end. The
    // line breaks and dashes in the data must come through unescaped.
    const QByteArray image("\xff\xd8\x00\r\n--not-the-boundary\r\n\xff\xd9", 27);
    form.append(image, "file", "0A1B.jpg", "image/jpeg");
    // Quotes and line breaks cannot end the header or start a new one.
    form.append("x", "na\"me", "a\r\nContent-Type: text/html\r\n.jpg", "image/png\r\nX-Evil: 1");

    const std::optional<QString> path = form.writeToTemporaryFile();
    ASSERT_TRUE(path.has_value());
    QFile file(*path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray body = file.readAll();
    file.close();
    const QByteArray b = form.boundary();
    // In names a quote becomes %22 and a line break %0D%0A; in the content type the line break is
    // dropped, which joins the two pieces into one header line.
    EXPECT_EQ(body, "--" + b +
                        "\r\n"
                        "Content-Disposition: form-data; name=\"file\"; filename=\"0A1B.jpg\"\r\n"
                        "Content-Type: image/jpeg\r\n\r\n" +
                        image +
                        "\r\n"
                        "--" +
                        b +
                        "\r\n"
                        "Content-Disposition: form-data; name=\"na%22me\"; filename=\"a%0D%0AContent-Type: "
                        "text/html%0D%0A.jpg\"\r\n"
                        "Content-Type: image/pngX-Evil: 1\r\n\r\n"
                        "x\r\n"
                        "--" +
                        b + "--\r\n");
    EXPECT_TRUE(QFile::remove(*path));
}
