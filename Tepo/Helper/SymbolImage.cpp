#include "Tepo/Helper/SymbolImage.h"

Image imageFromSymbol(Symbol symbol)
{
    // Registers the symbol artwork the frameworks ship before it is looked up.
    Symbols::image(symbol);
    return Image::systemName(Symbols::rawValue(symbol));
}
