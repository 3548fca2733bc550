/* libzel.so is the zelengine archive linked whole; see CMakeLists.txt. */
