#pragma once
// Every distinct sentence of the real captures, each with its CR LF, read once. A benchmark
// without them measures nothing: it stops with a message.

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

inline const std::vector<std::string>& corpusLines() {
  static const std::vector<std::string> lines = [] {
    const std::string path = std::string(EZZ_CORPUS_DIR) + "/sentences.txt";
    std::ifstream in(path, std::ios::binary);
    std::vector<std::string> read;
    for (std::string line; std::getline(in, line);) read.push_back(line + "\r\n");
    if (read.empty()) {
      std::cerr << "no sentences in " << path << '\n';
      std::exit(1);
    }
    return read;
  }();
  return lines;
}
