#pragma once

#include "TepoKit/Model/Media.h"

#include <QList>

#include <functional>

// What a screen hands its host to open the full-screen gallery: the media to
// page through, where to start, and how to remove an item from the owner's
// list. Shared as std::shared_ptr<GalleryDataSource>.
class GalleryDataSource {
public:
    using RemoveAtIndex = std::function<void(int index)>;

    // `index` is not checked against `media`.
    GalleryDataSource(int index, QList<Media> media);

    int index() const { return m_index; }
    const QList<Media> &media() const { return m_media; }
    // The gallery drops the entry of a page it deleted, so its count follows.
    void setMedia(QList<Media> media) { m_media = std::move(media); }

    // Asked to remove the item at an index from the owner's list; by default
    // it does nothing. Setting an empty function restores that default.
    const RemoveAtIndex &removeAtIndex() const { return m_removeAtIndex; }
    void setRemoveAtIndex(RemoveAtIndex removeAtIndex);

private:
    int m_index;
    QList<Media> m_media;
    RemoveAtIndex m_removeAtIndex;
};
