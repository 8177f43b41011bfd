// A second copy of the program as far as a database file's lock goes, for the tests of one writer per file.
//   lock_holder hold PATH   takes the lock of PATH, says "ready" and keeps it until its input closes or it is killed
//   lock_holder try PATH    takes the lock of PATH and lets it go at once: says "taken", or "held" when another holds
//   it
// Anything else it says ("not writable", "unsupported") is a failure of the test that started it.
#include "data/FileLock.h"

#include <QString>
#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    const bool hold = std::strcmp(argv[1], "hold") == 0;
    FileLock lock;
    const char* said = "unsupported";
    switch (lock.take(QString::fromLocal8Bit(argv[2]))) {
    case FileLock::Result::Taken:
        said = hold ? "ready" : "taken";
        break;
    case FileLock::Result::HeldElsewhere:
        said = "held";
        break;
    case FileLock::Result::NotWritable:
        said = "not writable";
        break;
    case FileLock::Result::Unsupported:
        break;
    }
    std::printf("%s\n", said);
    std::fflush(stdout);
    if (hold && lock.held())
        while (std::getchar() != EOF) {
        }
    return 0;
}
