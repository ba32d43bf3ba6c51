// Owners of GStreamer references: each lets its object go once, however a
// function returns, so that error paths need no clean-up of their own.
#pragma once

#include <gst/gst.h>

#include <memory>

namespace desktop {

namespace gst_release {
struct Object {
  void operator()(gpointer object) const { gst_object_unref(object); }
};
struct GObject {
  void operator()(gpointer object) const { g_object_unref(object); }
};
struct Message {
  void operator()(GstMessage* message) const { gst_message_unref(message); }
};
struct Error {
  void operator()(GError* error) const { g_error_free(error); }
};
struct Caps {
  void operator()(GstCaps* caps) const { gst_caps_unref(caps); }
};
struct Buffer {
  void operator()(GstBuffer* buffer) const { gst_buffer_unref(buffer); }
};
struct Sample {
  void operator()(GstSample* sample) const { gst_sample_unref(sample); }
};
struct Iterator {
  void operator()(GstIterator* it) const { gst_iterator_free(it); }
};
struct Text {
  void operator()(gchar* text) const { g_free(text); }
};
}  // namespace gst_release

template <typename T>
using ObjectRef = std::unique_ptr<T, gst_release::Object>;
template <typename T>
using GObjectRef = std::unique_ptr<T, gst_release::GObject>;  // a GObject that is no GstObject
using ElementRef = ObjectRef<GstElement>;
using BusRef = ObjectRef<GstBus>;
using PadRef = ObjectRef<GstPad>;
using CapsRef = std::unique_ptr<GstCaps, gst_release::Caps>;
using BufferRef = std::unique_ptr<GstBuffer, gst_release::Buffer>;
using SampleRef = std::unique_ptr<GstSample, gst_release::Sample>;
using IteratorRef = std::unique_ptr<GstIterator, gst_release::Iterator>;
using TextRef = std::unique_ptr<gchar, gst_release::Text>;
using MessageRef = std::unique_ptr<GstMessage, gst_release::Message>;
using ErrorRef = std::unique_ptr<GError, gst_release::Error>;

// An element from its factory, owned by the holder (a bin that takes it adds
// its own reference). Null when the factory is missing.
inline ElementRef makeElement(const char* factory) {
  GstElement* element = gst_element_factory_make(factory, nullptr);
  if (element) gst_object_ref_sink(element);
  return ElementRef(element);
}

// Takes over an element that may still be floating.
inline ElementRef adoptElement(GstElement* element) {
  if (element) gst_object_ref_sink(element);
  return ElementRef(element);
}

// A pipeline that is stopped before it goes: its bus handler is taken away,
// then the state NULL joins its streaming threads, then the reference goes.
class OwnedPipeline {
 public:
  OwnedPipeline() = default;
  ~OwnedPipeline() { reset(); }
  OwnedPipeline(const OwnedPipeline&) = delete;
  OwnedPipeline& operator=(const OwnedPipeline&) = delete;

  GstElement* get() const { return pipeline_.get(); }
  explicit operator bool() const { return pipeline_ != nullptr; }

  // Bus messages go to `handler` on the threads that post them.
  void handleBus(GstBusSyncHandler handler, gpointer data) {
    BusRef bus(gst_element_get_bus(pipeline_.get()));
    gst_bus_set_sync_handler(bus.get(), handler, data, nullptr);
  }

  void adopt(ElementRef pipeline) {
    reset();
    pipeline_ = std::move(pipeline);
  }

  void reset() {
    if (!pipeline_) return;
    handleBus(nullptr, nullptr);
    gst_element_set_state(pipeline_.get(), GST_STATE_NULL);
    pipeline_.reset();
  }

 private:
  ElementRef pipeline_;
};

}  // namespace desktop
