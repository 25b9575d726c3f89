// Records the simulator's test pattern into a file and then waits to be killed: the
// crash-safety case of the player tests kills it with SIGKILL and reads what is left.
//
//   mp4_record_child <file> <frames>
#include "cmp4recorder.h"
#include "media/patternencoder.h"

#include <QCoreApplication>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    if (argc != 3)
        return 2;
    const int frames = std::atoi(argv[2]);
    const auto units = sim::encodedPattern(sim::StreamSpec::fromRoom("pattern_h264_352x288_25"));
    if (!units || units->isEmpty() || frames <= 0)
        return 3;
    CMp4Recorder recorder(QString::fromLocal8Bit(argv[1]));
    for (int i = 0; i < frames; ++i) {
        const sim::AccessUnit &unit = units->at(i % units->size());
        recorder.write(352, 288, 1000 + int64_t(i) * 40, unit.key,
                       reinterpret_cast<const uint8_t *>(unit.data.constData()), unit.data.size());
    }
    std::printf("written %d\n", frames);
    std::fflush(stdout);
    for (;;)
        pause();
}
