#pragma once

class Container;

void mainTabBinding(Container &container);
