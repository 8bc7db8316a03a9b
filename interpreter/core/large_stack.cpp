/*
 * Runs a callable on a pthread of chosen stack size while the caller waits, and carries an
 * exception back to the caller.
 */
#include "interpreter/core/large_stack.h"

#include <pthread.h>

#include <exception>
#include <stdexcept>

namespace lum {

namespace {

struct ThreadBody {
  const std::function<void()>* body;
  std::exception_ptr failure;
};

void* RunBody(void* arg) {
  auto* t = static_cast<ThreadBody*>(arg);
  try {
    (*t->body)();
  } catch (...) {
    // An exception must not leave a thread's start function, so it is kept for the caller.
    t->failure = std::current_exception();
  }
  return nullptr;
}

}  // namespace

void RunWithLargeStack(const std::function<void()>& body, size_t bytes) {
  ThreadBody t{&body, nullptr};
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, bytes);
  pthread_t thread;
  const int rc = pthread_create(&thread, &attr, RunBody, &t);
  pthread_attr_destroy(&attr);
  if (rc != 0) {
    // No thread to be had: run here, with the stack we have.
    body();
    return;
  }
  // The join comes first because t lives in this frame and failure is settled only then.
  pthread_join(thread, nullptr);
  if (t.failure) std::rethrow_exception(t.failure);
}

}  // namespace lum
