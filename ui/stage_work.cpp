/*
 * Holds the program-wide StageWork, built on the first call to shared().
 */
#include "ui/stage_work.h"

namespace slidora {

StageWork& StageWork::shared() {
    static StageWork work;
    return work;
}

}  // namespace slidora
