/*
 * Keeps a gallery's removal callback callable: the constructor and the setter both put
 * ignoreRemoval where no function is given.
 */
#include "TepoKit/ViewModel/GalleryDataSource.h"

namespace {
void ignoreRemoval(int) {}
} // namespace

GalleryDataSource::GalleryDataSource(int index, QList<Media> media)
    : m_index(index), m_media(std::move(media)), m_removeAtIndex(ignoreRemoval)
{}

void GalleryDataSource::setRemoveAtIndex(RemoveAtIndex removeAtIndex)
{
    m_removeAtIndex = removeAtIndex ? std::move(removeAtIndex) : RemoveAtIndex(ignoreRemoval);
}
