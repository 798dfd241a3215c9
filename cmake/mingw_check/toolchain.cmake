# MinGW-w64 from Debian (g++-mingw-w64-x86-64-posix): the posix thread model, which
# std::thread and std::mutex need.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_AR x86_64-w64-mingw32-ar CACHE FILEPATH "")
set(CMAKE_RANLIB x86_64-w64-mingw32-ranlib CACHE FILEPATH "")
# Whatever is linked is linked static, so that no MinGW runtime DLL is needed beside it.
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)
