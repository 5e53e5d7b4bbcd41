#pragma once
// A list of handlers owned by its publisher. Subscribers keep the id that AddListener returns and
// remove exactly that handler when they go; handlers may add or remove handlers while it runs.
#include <functional>
#include <utility>
#include <vector>

namespace engine {

template <class... Args> class Event {
public:
    using Handler = std::function<void(Args...)>;

    int AddListener(Handler handler)
    {
        int id = ++_nextId;
        _handlers.push_back({id, std::move(handler)});
        return id;
    }
    void RemoveListener(int id)
    {
        for (auto it = _handlers.begin(); it != _handlers.end(); ++it) {
            if (it->first == id) {
                _handlers.erase(it);
                return;
            }
        }
    }
    void RemoveAllListeners() { _handlers.clear(); }
    size_t Count() const { return _handlers.size(); }

    void Invoke(Args... args) const
    {
        // A copy, so handlers can change the list; removed ones still run this time.
        auto handlers = _handlers;
        for (auto& h : handlers) {
            h.second(args...);
        }
    }

private:
    std::vector<std::pair<int, Handler>> _handlers;
    int _nextId = 0;
};

} // namespace engine
