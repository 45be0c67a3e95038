// The program's entry point: the platform's start-up around the shell's WinMain.
#include "Program.h"
#include "windows.h"

int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPWSTR lpCmdLine, int nCmdShow);

int main(int argc, char** argv) {
    return velmora::Program::Run(argc, argv, WinMain);
}
