// What a banner never uses is not there: the keyboard's lock and layout
// map, devices and sensors, wake lock, idle detection, local fonts, the
// pickers and whatever starts a helper process of the engine. Taken from
// the prototypes, so that a frame's own window does not have them either
// (each frame gets this script as its document is made).
const gone = (owner, names) => {
  if (!owner) return;
  for (const name of names)
    try { delete owner[name]; } catch (e) {}
};
gone(Navigator.prototype, ['keyboard', 'wakeLock', 'mediaDevices', 'getUserMedia',
  'webkitGetUserMedia', 'xr', 'requestMIDIAccess', 'serial', 'usb', 'hid', 'bluetooth',
  'requestMediaKeySystemAccess', 'getGamepads', 'registerProtocolHandler', 'share',
  'contacts', 'getInstalledRelatedApps', 'presentation', 'ink', 'virtualKeyboard']);
gone(window, ['queryLocalFonts', 'getScreenDetails', 'showOpenFilePicker', 'showSaveFilePicker',
  'showDirectoryPicker', 'IdleDetector', 'Keyboard', 'KeyboardLayoutMap', 'WakeLock',
  'MediaDevices', 'XRSystem', 'Serial', 'USB', 'HID', 'Bluetooth', 'PaymentRequest',
  'Accelerometer', 'Gyroscope', 'LinearAccelerationSensor', 'AbsoluteOrientationSensor',
  'RelativeOrientationSensor', 'Magnetometer', 'AmbientLightSensor', 'GravitySensor',
  'webkitSpeechRecognition', 'SpeechRecognition']);
gone(Element.prototype, ['requestFullscreen', 'webkitRequestFullscreen',
  'webkitRequestFullScreen', 'requestPointerLock']);
