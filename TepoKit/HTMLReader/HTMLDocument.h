#pragma once

#include "TepoKit/HTMLReader/XMLDocument.h"

#include <memory>
#include <optional>

class XMLElement;

// A parsed HTML document with quick access to its title, head and body.
class HTMLDocument : public XMLDocument {
public:
    // The text of the first title element; none without one.
    virtual std::optional<QString> titleText() const = 0;
    virtual std::shared_ptr<XMLElement> headElement() const = 0;
    virtual std::shared_ptr<XMLElement> bodyElement() const = 0;
};
