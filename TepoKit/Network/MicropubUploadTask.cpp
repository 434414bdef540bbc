/*
 * Ends an upload early and guards its single completion; m_finished, once set, stays set.
 */
#include "TepoKit/Network/MicropubUploadTask.h"

#include "Platform/Core/URLSessionDataTask.h"

void MicropubUploadTask::cancel()
{
    if (m_cancelled || m_finished)
        return;
    // Set before the transfer is aborted, so callbacks it triggers already see the cancel.
    m_cancelled = true;
    if (m_transfer)
        m_transfer->cancel();
    if (m_cancelCompletion && claimCompletion())
        m_cancelCompletion();
    m_cancelCompletion = nullptr;
}

bool MicropubUploadTask::claimCompletion()
{
    if (m_finished)
        return false;
    m_finished = true;
    return true;
}
