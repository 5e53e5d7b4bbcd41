/*
 * Turns objects and caught exceptions into text for log lines. Describe tests the dynamic type
 * first and falls back on TypeName, which also covers null, since a dynamic_cast of null gives
 * null.
 */
#include "engine/timing/Describe.h"

#include <cstdlib>
#include <cxxabi.h>
#include <exception>
#include <typeinfo>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace engine::detail {

std::string TypeName(const Object* object)
{
    if (!object) {
        return "null";
    }
    const char* mangled = typeid(*object).name();
    int status = 0;
    char* plain = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    // Demangling can fail, and then the raw name is used. The text is copied here because the
    // malloc'ed buffer is freed next.
    std::string name = status == 0 && plain ? plain : mangled;
    std::free(plain);
    // Namespaces only add noise to a log line; templates keep theirs.
    if (name.find('<') == std::string::npos) {
        if (auto colon = name.rfind("::"); colon != std::string::npos) {
            // For "engine::Slot" rfind gives 6, so the name starts at 8: "Slot".
            name = name.substr(colon + 2);
        }
    }
    return name;
}

std::string Describe(const Object* object)
{
    if (auto* c = dynamic_cast<const Component*>(object)) {
        return TypeName(c) + " on '" + (c->gameObject ? c->gameObject->name : std::string("?")) + "'";
    }
    if (auto* go = dynamic_cast<const GameObject*>(object)) {
        return "GameObject '" + go->name + "'";
    }
    return TypeName(object);
}

std::string CurrentExceptionText()
{
    try {
        // Rethrows the current exception to learn its type; with none being handled, this would
        // terminate the program.
        throw;
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "unknown exception";
    }
}

} // namespace engine::detail
