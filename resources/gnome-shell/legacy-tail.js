function init() {
    return new CorvelTracker();
}
