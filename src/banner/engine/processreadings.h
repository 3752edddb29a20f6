#pragma once

#include <QtGlobal>

namespace Orvela {

// What the engine's guards read of processes from /proc, without Qt's file
// classes: they read it several times a second.

// Resident memory of process pid that is its own or shared with other
// processes (RssAnon and RssShmem: not the files it maps), in KiB; 0 when
// it cannot be read.
qint64 chargedMemoryKiB(qint64 pid);
// CPU time process pid has used, all its threads, in ms; -1 when it cannot
// be read.
qint64 processCpuMs(qint64 pid);
// Bytes thread tid of this process has read (rchar); -1 when it cannot be
// read.
qint64 threadReadBytes(int tid);
// The thread of this process that runs the engine's network service, or 0.
int networkServiceThread();

} // namespace Orvela
