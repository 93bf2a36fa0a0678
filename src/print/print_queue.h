// Print queues of the system's print service, through its own clients on PATH: lpstat for the
// default destination and a queue's readiness, lp for a job. The reader is a static program
// and loads no print library. A job to a queue is text (UTF-8, LF line ends, form feeds
// kept), so that the service's text filter lays it out on whatever printer the queue drives.
// Nothing here ever asks the user anything; without lp or lpstat there is no default
// destination, no queue is ready and every job fails.
#pragma once

#include "text/text.h"

// The default destination's name, or "" when there is none or no print service answers.
Text DefaultPrintQueue();

// Whether the queue exists, is not stopped and accepts jobs.
bool PrintQueueReady(const Text& queue);

// A job's printer bytes (code page 437, or UTF-8 when utf8 is set; CR LF line ends, form
// feeds) as the text a queue takes: UTF-8, LF line ends, the form feeds kept.
Text QueueText(const Text& bytes, bool utf8 = false);

// Sends the bytes to the queue as one text job with this title (UTF-8). Returns 0, or EIO
// with the service's own words in `failure`.
int SendToPrintQueue(const Text& queue, const Text& bytes, const Text& title, Text& failure, bool utf8 = false);
