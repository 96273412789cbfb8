// The libstdc++ shared-pointer release helper that JavaScriptCore calls: this program exports its own copy,
// and JavaScriptCore (not instrumented) hands it control blocks the type check never saw made. Linked first,
// this copy is the one used, and it is built without that check.
#include <memory>

// Never called; it makes this object hold the helper.
void SharedPtrInterpositionRelease(std::shared_ptr<int>& pointer) {
    pointer.reset();
}
