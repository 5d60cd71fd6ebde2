#include "sites/update_run_state.h"

void UpdateRunState::addWorker(ThreadHandle worker) {
    std::lock_guard lock(mutex_);
    workers_.push_back(std::move(worker));
}

// Workers that the run starts while the first ones are waited for are waited for as well.
void UpdateRunState::stopAndWait() {
    ending_ = true;
    stopAllFlag = 1;
    joinWorkers();
}

void UpdateRunState::joinWorkers() {
    while (true) {
        std::vector<ThreadHandle> workers;
        {
            std::lock_guard lock(mutex_);
            workers.swap(workers_);
        }
        if (workers.empty())
            return;
        for (const ThreadHandle& worker : workers)
            worker.join();
    }
}
