#pragma once

// What the frame loop drives inside the core. Private to this folder.
namespace tarvex::detail {

void RunPostedActions();
void ResumeRoutines();
void ResumeEndOfFrameRoutines();

void StopRoutines();
// Finishes queued work, joins the workers and drops posted actions.
void StopThreads();

}  // namespace tarvex::detail
