#include "platform/host/shared_library.h"

#include <dlfcn.h>

namespace pc::host {

bool SharedLibrary::Open(const char* what, const char* soname, std::string& error) {
  soname_ = soname;
  // Its symbols stay its own (RTLD_LOCAL): nothing else is looked up in it.
  handle_ = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
  if (handle_ == nullptr) {
    const char* reason = dlerror();
    error = std::string("cannot load ") + what + ": " + (reason ? reason : soname);
  }
  return handle_ != nullptr;
}

void* SharedLibrary::Address(const char* name, std::string& error) const {
  void* address = handle_ ? dlsym(handle_, name) : nullptr;
  if (address == nullptr) error = std::string(soname_) + " has no " + name;
  return address;
}

}  // namespace pc::host
