/*
 * Runs one request and publishes its progress as a state. Loading is set before the request is
 * sent, so an answer delivered from within load() isn't overwritten by it.
 */
#include "Tepo/ViewController/UserListViewModel.h"

#include "TepoKit/Network/Client.h"

#include <QPointer>

UserListViewModel::UserListViewModel(Resource<QList<Author>> resource, std::shared_ptr<Client> client, QObject *parent)
    : ObservableObject(parent), m_resource(std::move(resource)), m_client(std::move(client))
{
    setState(State::loading());
    QPointer<UserListViewModel> self(this);
    m_client->load(m_resource, [self](Result<QList<Author>> result) {
        if (!self)
            return;
        if (result)
            self->setState(State::loaded(*result));
        else
            self->setState(State::error(result.error()));
    });
}

UserListViewModel::~UserListViewModel() = default;

void UserListViewModel::setState(State state)
{
    // Listeners called directly by this signal still see the old state.
    Q_EMIT objectWillChange();
    m_state = std::move(state);
}
