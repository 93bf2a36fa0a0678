// Print queues of the system's print service (CUPS): the default destination, a queue's
// readiness, and one raw job. Nothing here ever asks the user anything: a queue that wants a
// password refuses the job instead, so that no prompt can land on the reader's screen.
// Where the print service's library cannot be loaded there is no default destination, no
// queue is ready and every job fails.
#pragma once

#include <string>

// The default destination's name, or "" when there is none or no print service answers.
std::string DefaultPrintQueue();

// Whether the queue exists, is not stopped and accepts jobs.
bool PrintQueueReady(const std::string& queue);

// Sends the bytes to the queue as one job, unchanged (raw). Returns 0, or EIO with the
// service's own words in `failure`.
int SendToPrintQueue(const std::string& queue, const std::string& bytes, std::string& failure);
