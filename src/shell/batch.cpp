#include "shell/batch.h"

namespace merlix {

int runBatch(const CommandLine&) { return 1; }

}  // namespace merlix
