#include "engine/storage/file_writer.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>
#include <utility>
#include <vector>

#ifndef __EMSCRIPTEN__
#include <pthread.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>
#endif

namespace engine {

namespace detail {

bool WriteAll(int fd, std::string_view text) {
  size_t done = 0;
  while (done < text.size()) {
    ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace detail

namespace {

#ifndef __EMSCRIPTEN__

struct Job {
  std::string path;
  std::string bytes;
  std::vector<FileWriter::Done> done;
};

struct Finished {
  std::vector<FileWriter::Done> done;
  std::string error;
};

// One thread, one queue: writes are made in the order their paths were first queued, one at a time, so a
// slow disk is never asked for two syncs at once.
class Worker {
 public:
  void Replace(std::string path, std::string bytes, FileWriter::Done done) {
    std::unique_lock lock(_mutex);
    for (Job& queued : _queue) {
      if (queued.path != path) continue;
      queued.bytes = std::move(bytes);
      if (done) queued.done.push_back(std::move(done));
      return;
    }
    Job job{std::move(path), std::move(bytes), {}};
    if (done) job.done.push_back(std::move(done));
    if (!_thread.joinable()) {
      try {
        _thread = std::thread([this] { Run(); });
      } catch (const std::system_error&) {
        // No thread to be had: the write is made now, as it was before there was a worker.
        lock.unlock();
        std::string error;
        FileWriter::ReplaceNow(job.path, job.bytes, error);
        lock.lock();
        Finish(std::move(job.done), std::move(error));
        return;
      }
    }
    _queue.push_back(std::move(job));
    _wake.notify_one();
  }

  void Wait(const std::string& path) {
    std::unique_lock lock(_mutex);
    _idle.wait(lock, [&] {
      if (_writing && *_writing == path) return false;
      for (const Job& queued : _queue)
        if (queued.path == path) return false;
      return true;
    });
  }

  void WaitAll() {
    std::unique_lock lock(_mutex);
    _idle.wait(lock, [&] { return _queue.empty() && !_writing; });
  }

  void Deliver() {
    if (!_anyFinished.load(std::memory_order_acquire)) return;
    std::vector<Finished> due;
    {
      std::lock_guard lock(_mutex);
      due.swap(_finished);
      _anyFinished.store(false, std::memory_order_relaxed);
    }
    for (Finished& f : due)
      for (FileWriter::Done& done : f.done) done(f.error);
  }

  // At exit: every queued write is made before the process ends. Undelivered outcomes are dropped; whoever
  // wanted them is gone.
  void Stop() {
    {
      std::lock_guard lock(_mutex);
      _stop = true;
      _wake.notify_one();
    }
    if (_thread.joinable()) _thread.join();
  }

 private:
  void Run() {
    std::unique_lock lock(_mutex);
    for (;;) {
      _wake.wait(lock, [&] { return _stop || !_queue.empty(); });
      if (_queue.empty()) return;
      Job job = std::move(_queue.front());
      _queue.pop_front();
      _writing = job.path;
      lock.unlock();
      std::string error;
      FileWriter::ReplaceNow(job.path, job.bytes, error);
      lock.lock();
      _writing.reset();
      Finish(std::move(job.done), std::move(error));
    }
  }

  void Finish(std::vector<FileWriter::Done> done, std::string error) {
    if (!done.empty()) {
      _finished.push_back({std::move(done), std::move(error)});
      _anyFinished.store(true, std::memory_order_release);
    }
    _idle.notify_all();
  }

  std::mutex _mutex;
  std::condition_variable _wake;
  std::condition_variable _idle;
  std::deque<Job> _queue;
  std::optional<std::string> _writing;
  std::vector<Finished> _finished;
  std::atomic<bool> _anyFinished{false};
  bool _stop = false;
  std::thread _thread;
};

Worker* gWorker = nullptr;

// A forked child has the parent's worker object but not its thread (and perhaps a mutex the thread held
// mid-write): it leaves that object alone and starts its own.
void ForgetInChild() { gWorker = nullptr; }

Worker* Current(bool create) {
  if (!gWorker && create) {
    static const bool forkAware = pthread_atfork(nullptr, nullptr, ForgetInChild) == 0;
    (void)forkAware;
    gWorker = new Worker();
  }
  return gWorker;
}

struct StopAtExit {
  ~StopAtExit() {
    if (Worker* worker = gWorker) {
      worker->Stop();
      delete worker;
      gWorker = nullptr;
    }
  }
} gStopAtExit;

#endif

}  // namespace

#ifdef __EMSCRIPTEN__

void FileWriter::Replace(std::string path, std::string bytes, Done done) {
  std::string error;
  ReplaceNow(path, bytes, error);
  if (done) done(error);
}
void FileWriter::Wait(const std::string&) {}
void FileWriter::Flush() {}
void FileWriter::Deliver() {}

#else

void FileWriter::Replace(std::string path, std::string bytes, Done done) {
  Current(true)->Replace(std::move(path), std::move(bytes), std::move(done));
}

void FileWriter::Wait(const std::string& path) {
  if (Worker* worker = Current(false)) worker->Wait(path);
}

void FileWriter::Flush() {
  if (Worker* worker = Current(false)) {
    worker->WaitAll();
    worker->Deliver();
  }
}

void FileWriter::Deliver() {
  if (Worker* worker = Current(false)) worker->Deliver();
}

#endif

bool FileWriter::ReplaceNow(const std::string& path, std::string_view bytes, std::string& error) {
  namespace fs = std::filesystem;
  const fs::path folder = fs::path(path).parent_path();
  std::error_code ec;
  if (!folder.empty()) fs::create_directories(folder, ec);
  if (ec) {
    error = "cannot create the folder: " + ec.message();
    return false;
  }
  // The new text goes to a temporary file in the same folder, reaches the disk, and only then replaces the
  // old file by rename, which is atomic: a reader (or the next run after a crash) sees one whole file or the
  // other.
  const std::string temp = path + ".tmp";
  auto fail = [&](const char* step) {
    error = std::string(step) + ": " + std::strerror(errno);
    ::unlink(temp.c_str());
    return false;
  };
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return fail("open");
  if (!detail::WriteAll(fd, bytes) || ::fsync(fd) != 0) {
    int saved = errno;
    ::close(fd);
    errno = saved;
    return fail("write");
  }
  if (::close(fd) != 0) return fail("close");
  if (::rename(temp.c_str(), path.c_str()) != 0) return fail("rename");
  // Make the rename itself durable. Some file systems cannot sync a folder; the file is already in place
  // then.
  int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  error.clear();
  return true;
}

}  // namespace engine
