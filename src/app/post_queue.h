#pragma once
// Texts posted by worker threads for the window, kept in order until the GUI thread takes them.
// Consecutive posts for the same panel with the same kind and highlight are joined, so a fast
// stream becomes a few large appends instead of one per chunk.

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "link/post_target.h"

struct PostedText {
  int panel;
  std::string text;
  ReceiveTextKind kind;
  bool highlight;
  std::string about;  // the sentence a description or refusal is about
};

class PostQueue {
 public:
  // A text about a sentence is never joined: each keeps its sentence.
  void push(int panel, std::string text, ReceiveTextKind kind, bool highlight,
            std::string_view about = {});

  // Everything posted since the last call, oldest first.
  std::vector<PostedText> takeAll();

  bool empty();

 private:
  std::mutex lock;
  std::vector<PostedText> posted;
};
