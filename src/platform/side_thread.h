#pragma once
// A thread that works on the side of a run (formatting ahead) never takes the signals that end
// the run: their handler reads what the main thread changes with those signals blocked, which
// only holds when the handler runs on the main thread.
namespace merlix {

// Called first on such a thread.
void keepEndingSignalsOffThisThread();

}  // namespace merlix
