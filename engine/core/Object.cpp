/*
 * Hands out a unique id and a shared token, which the destructor marks dead.
 */
#include "engine/core/Object.h"

namespace engine {

namespace {
uint64_t nextInstanceId = 1;
}

Object::Object() : _token(std::make_shared<ObjectToken>()), _instanceId(nextInstanceId++)
{
    _token->object = this;
}

Object::~Object()
{
    _token->alive = false;
    _token->object = nullptr;
}

} // namespace engine
