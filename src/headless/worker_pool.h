/*
 * Runs posted jobs on a fixed number of threads that share one queue, guarded by a mutex. A thread
 * sleeps until a job arrives or the pool closes, and closing ends a thread only once the queue is
 * empty.
 */
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace pellix {

// A fixed set of threads running queued jobs; the destructor finishes the queue first.
class WorkerPool {
  public:
    explicit WorkerPool(unsigned threads) {
        for (unsigned i = 0; i < threads; ++i)
            threads_.emplace_back([this](std::stop_token) { run(); });
    }

    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    ~WorkerPool() {
        {
            // The flag is set under the mutex; otherwise a thread could check it, miss the
            // notification and sleep on, and the join would hang.
            std::lock_guard guard(mutex_);
            closing_ = true;
        }
        wake_.notify_all();
        threads_.clear();  // joins
    }

    // Queues a job; jobs may finish in any order.
    void post(std::function<void()> job) {
        {
            std::lock_guard guard(mutex_);
            jobs_.push_back(std::move(job));
        }
        wake_.notify_one();
    }

  private:
    void run() {
        for (;;) {
            std::function<void()> job;
            {
                std::unique_lock guard(mutex_);
                wake_.wait(guard, [this] { return closing_ || !jobs_.empty(); });
                // An empty queue after the wait can only mean closing; jobs still queued are taken
                // first.
                if (jobs_.empty())
                    return;
                job = std::move(jobs_.front());
                jobs_.pop_front();
            }
            // Runs without the lock, so other threads can post and take jobs meanwhile. A job must
            // not throw: an exception leaving the thread ends the process.
            job();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> jobs_;
    bool closing_ = false;
    std::vector<std::jthread> threads_;
};

}  // namespace pellix
