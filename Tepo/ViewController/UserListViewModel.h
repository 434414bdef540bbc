#pragma once

#include "Platform/Core/ObservableObject.h"
#include "Tepo/ViewController/ViewModelState.h"
#include "TepoKit/Model/Author.h"
#include "TepoKit/Network/Resource.h"

#include <QList>

#include <memory>

class Client;

// The users someone follows, loaded once: the request starts when the model
// is made and ends in `loaded` (the answer's order) or `error`; there is no
// reload. Each change of `state` is announced first. An answer that arrives
// after the model has gone is dropped.
class UserListViewModel : public ObservableObject {
    Q_OBJECT
public:
    using State = ViewModelState<QList<Author>>;

    UserListViewModel(Resource<QList<Author>> resource, std::shared_ptr<Client> client, QObject *parent = nullptr);
    ~UserListViewModel() override;

    const State &state() const { return m_state; }
    const Resource<QList<Author>> &resource() const { return m_resource; }
    const std::shared_ptr<Client> &client() const { return m_client; }

private:
    void setState(State state);

    Resource<QList<Author>> m_resource;
    std::shared_ptr<Client> m_client;
    State m_state = State::initial();
};
