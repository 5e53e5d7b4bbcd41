/*
 * Does nothing on the desktop: no transfer is available, offers and requests are ignored, and no
 * picked file arrives.
 */
#include "engine/app/FileTransfer.h"

namespace engine {

bool FileTransfer::Available()
{
    return false;
}

void FileTransfer::Offer(const std::string&, const std::string&)
{
}

void FileTransfer::Ask()
{
}

std::optional<std::string> FileTransfer::TakePicked()
{
    return std::nullopt;
}

void FileTransfer::Restart()
{
}

} // namespace engine
