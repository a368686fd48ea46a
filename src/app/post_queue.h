#pragma once
// Texts posted by worker threads for the window, kept in order until the GUI thread takes them.
// Consecutive posts for the same panel with the same kind and highlight are joined, so a fast
// stream becomes a few large appends instead of one per chunk.

#include <mutex>
#include <string>
#include <vector>

#include "link/post_target.h"

struct PostedText {
  int panel;
  std::string text;
  ReceiveTextKind kind;
  bool highlight;
};

class PostQueue {
 public:
  void push(int panel, std::string text, ReceiveTextKind kind, bool highlight);

  // Everything posted since the last call, oldest first.
  std::vector<PostedText> takeAll();

  bool empty();

 private:
  std::mutex lock;
  std::vector<PostedText> posted;
};
