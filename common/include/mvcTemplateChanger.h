// Marks a control as one that changes a template value of type T; it carries nothing.
#pragma once

template <typename T>
class mvcTemplateChanger {};
