#pragma once

#include "Platform/Core/Bundle.h"
#include "Platform/Core/FileManager.h"
#include "Tepo/Settings/Acknow.h"

#include <QList>

// The acknowledgements shipped with the program: the resource
// "acknowledgements" of type "json", read anew on every call. A missing or
// unreadable file, or one element that does not fit, gives no entries.
class AcknowledgmentViewModel {
public:
    AcknowledgmentViewModel(const FileManager &fileManager = FileManager::defaultManager(),
                            const Bundle &bundle = Bundle::main())
        : m_fileManager(fileManager), m_bundle(bundle)
    {}

    QList<Acknow> acknowledgements() const;

private:
    const FileManager &m_fileManager;
    const Bundle &m_bundle;
};
