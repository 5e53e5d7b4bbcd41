#pragma once
// Names of objects for log lines of the timing subsystem. Private to it.
#include <string>

namespace engine {
class Object;
class Component;
} // namespace engine

namespace engine::detail {

// The unqualified class name of the object's dynamic type, e.g. "Slot".
std::string TypeName(const Object* object);
// "Slot on 'Slot_3'" for a component, "GameObject 'Slot_3'" for an object.
std::string Describe(const Object* object);
// The message of the exception being handled.
std::string CurrentExceptionText();

} // namespace engine::detail
